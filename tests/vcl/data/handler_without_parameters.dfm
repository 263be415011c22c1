object frmHandlerWithoutParameters: TfrmHandlerWithoutParameters
  Caption = 'Sem parâmetros'
  FormStyle = fsMDIChild
  Visible = True
  object edtCodigo: TEdit
    Left = 8
    OnExit = edtCodigoSaida
  end
end
