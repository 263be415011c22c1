object frmUnknownHandler: TfrmUnknownHandler
  Caption = 'Tratador desconhecido'
  FormStyle = fsMDIChild
  Visible = True
  object edtCodigo: TEdit
    Left = 8
    OnChange = edtCodigoChange
    OnExit = edtCodigoSaida
  end
end
