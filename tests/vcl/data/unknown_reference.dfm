object frmUnknownReference: TfrmUnknownReference
  Caption = 'Refer'#234'ncia desconhecida'
  FormStyle = fsMDIChild
  Visible = True
  object dtsDados: TDataSource
    DataSet = qrySumida
  end
end
